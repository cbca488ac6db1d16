Parchwise.exe --o=C:\out --project=Shop --db=A --v=0 
